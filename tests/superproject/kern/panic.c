/* panic.c - the superproject kernel's libkern.a: its panic */
/* SPDX-License-Identifier: MIT */
#include <kassert.h>
#include <stdio.h>
#include <stdlib.h>

void
kern_panic(const char *what)
{
	printf("superproject: panic: %s\n", what);
	exit(1);
}
