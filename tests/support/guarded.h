// guarded.h - strings, lists and cursors placed against pages that fault
// SPDX-License-Identifier: MIT

#ifndef GUARDED_H
#define GUARDED_H

#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Three pages: two for the bytes placed, then one that can be neither read
// nor written.  Every placement copies its bytes anew so that the last one
// is the last byte before the inaccessible page: a read or write past a
// terminator faults, on every preset, sanitizer or not.  Placements can
// also make their bytes, or the part from some index on, read-only, so
// that a write faults too.  One Guarded holds one placement at a time.
class Guarded {
public:
	Guarded()
	{
		page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
		void *m = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE,
		               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (m == MAP_FAILED)
			std::abort();
		map_ = static_cast<char *>(m);
		protect(map_ + 2 * page_, page_, PROT_NONE);
	}
	Guarded(const Guarded &) = delete;
	Guarded &operator=(const Guarded &) = delete;
	~Guarded()
	{
		munmap(map_, 3 * page_);
	}

	// str and its terminator, writable, ending at the inaccessible page.
	char *string(std::string_view str)
	{
		return place(str, str.size() + 1);
	}
	// The same with the bytes from index from on (the terminator always)
	// on a read-only page; those before it stay writable.
	char *string_readonly_from(std::string_view str, size_t from)
	{
		return place(str, from);
	}
	// A delimiter list, read-only, ending at the inaccessible page.
	const char *list(std::string_view delim)
	{
		return place(delim, 0);
	}
	// A cursor holding p, on a read-only page.
	char **cursor_readonly(char *p)
	{
		second_page(PROT_READ | PROT_WRITE);
		char **c = reinterpret_cast<char **>(map_ + 2 * page_) - 1;
		*c = p;
		second_page(PROT_READ);
		return c;
	}
	// An address whose every access faults.
	template <typename T> T *inaccessible() const
	{
		return reinterpret_cast<T *>(map_ + 2 * page_);
	}
	// The placed bytes as they are now, the terminator included.
	std::string bytes() const
	{
		return std::string(data_, n_);
	}

private:
	// Copies str and a 0; the bytes from index from on end up read-only.
	// When some are and some are not, the read-only ones start the second
	// page and the rest lie at the end of the first; otherwise the bytes
	// end where the inaccessible page begins.
	char *place(std::string_view str, size_t from)
	{
		n_ = str.size() + 1;
		if (n_ > page_ || from > n_)
			std::abort();
		char *guard = map_ + 2 * page_;
		data_ = from > 0 && from < n_ ? map_ + page_ - from
		                              : guard - n_;
		second_page(PROT_READ | PROT_WRITE);
		std::memcpy(data_, str.data(), str.size());
		data_[str.size()] = '\0';
		if (from < n_)
			second_page(PROT_READ);
		return data_;
	}
	void second_page(int prot)
	{
		if (prot == prot_)
			return;
		if (mprotect(map_ + page_, page_, prot) != 0)
			std::abort();
		prot_ = prot;
	}
	static void protect(char *p, size_t n, int prot)
	{
		if (mprotect(p, n, prot) != 0)
			std::abort();
	}

	size_t page_ = 0;
	char *map_ = nullptr;
	char *data_ = nullptr;
	size_t n_ = 0;
	int prot_ = PROT_READ | PROT_WRITE;
};

#endif
