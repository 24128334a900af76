// pages.h - memory placed against inaccessible pages
// SPDX-License-Identifier: MIT

#ifndef PAGES_H
#define PAGES_H

#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// A writable copy of some bytes whose last byte is the last byte of a
// readable page; the page after it can be neither read nor written.
class Guarded {
public:
	explicit Guarded(std::string_view bytes)
	{
		size_t page = pagesize();
		size_t span = (bytes.size() + page - 1) / page * page;
		if (span == 0)
			span = page;
		len_ = span + page;
		void *m = mmap(nullptr, len_, PROT_READ | PROT_WRITE,
		               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (m == MAP_FAILED)
			std::abort();
		map_ = static_cast<char *>(m);
		if (mprotect(map_ + span, page, PROT_NONE) != 0)
			std::abort();
		data_ = map_ + span - bytes.size();
		std::memcpy(data_, bytes.data(), bytes.size());
	}
	Guarded(const Guarded &) = delete;
	Guarded &operator=(const Guarded &) = delete;
	~Guarded()
	{
		munmap(map_, len_);
	}

	char *data() const
	{
		return data_;
	}
	// The first byte that may not be touched.
	char *end() const
	{
		return map_ + len_ - pagesize();
	}

	static size_t pagesize()
	{
		return static_cast<size_t>(sysconf(_SC_PAGESIZE));
	}

private:
	char *map_ = nullptr;
	char *data_ = nullptr;
	size_t len_ = 0;
};

// A page that faults on any access: a pointer into it shows that nothing
// was read or written through it.
class Inaccessible {
public:
	Inaccessible() : guard_("")
	{
	}
	template <typename T> T *as() const
	{
		return reinterpret_cast<T *>(guard_.end());
	}

private:
	Guarded guard_;
};

#endif
