// buffer.h - test inputs in exact-size heap buffers, with a watched tail
// SPDX-License-Identifier: MIT

#ifndef BUFFER_H
#define BUFFER_H

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ASAN 1
#endif
#endif
#ifdef TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

// A writable string in a heap buffer of its length, its terminator and a
// tail of known bytes.  tail_intact() shows that nothing wrote the tail;
// under AddressSanitizer the tail is also poisoned, so any read or write
// past the terminator is reported, as in an allocation of exact size.
class Buffer {
public:
	static constexpr size_t kTail = 4;
	static constexpr char kTailByte = '\xA5';

	explicit Buffer(std::string_view str)
	    : n_(str.size() + 1), p_(new char[n_ + kTail])
	{
		std::memcpy(p_.get(), str.data(), str.size());
		p_[str.size()] = '\0';
		std::memset(p_.get() + n_, kTailByte, kTail);
		poison(true);
	}
	Buffer(const Buffer &) = delete;
	Buffer &operator=(const Buffer &) = delete;
	~Buffer()
	{
		poison(false);
	}

	char *data()
	{
		return p_.get();
	}
	// The string and its terminator, as they are now.
	std::string bytes() const
	{
		return std::string(p_.get(), n_);
	}
	bool tail_intact()
	{
		poison(false);
		bool ok = std::string(p_.get() + n_, kTail) ==
		          std::string(kTail, kTailByte);
		poison(true);
		return ok;
	}

private:
	void poison(bool on)
	{
#ifdef TEST_ASAN
		if (on)
			ASAN_POISON_MEMORY_REGION(p_.get() + n_, kTail);
		else
			ASAN_UNPOISON_MEMORY_REGION(p_.get() + n_, kTail);
#else
		(void)on;
#endif
	}

	size_t n_;
	std::unique_ptr<char[]> p_;
};

// A delimiter list in a heap buffer of exactly its length and terminator.
class List {
public:
	explicit List(std::string_view delim) : p_(new char[delim.size() + 1])
	{
		std::memcpy(p_.get(), delim.data(), delim.size());
		p_[delim.size()] = '\0';
	}
	const char *c_str() const
	{
		return p_.get();
	}

private:
	std::unique_ptr<char[]> p_;
};

#endif
