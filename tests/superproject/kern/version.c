/* version.c - the superproject kernel's kern_objs: its version */
/* SPDX-License-Identifier: MIT */
#include <libkern.h>

int
kern_version(void)
{
	return 7;
}
