/* other.c - another -fPIC object of built-in.o, with .got2 words of its own */
/* SPDX-License-Identifier: MIT */

const char *kernel_name(int i);

const char *
kernel_name(int i)
{
	static const char *const names[] = {"init", "sched", "mm",  "fs",
	                                    "net",  "block", "tty", "irq"};
	return names[i & 7];
}
