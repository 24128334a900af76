/* workloads.h - the workloads of the target count and the host benchmark */
/* SPDX-License-Identifier: MIT */

#ifndef BENCH_WORKLOADS_H
#define BENCH_WORKLOADS_H

/* A string of 4 KiB of 'x' stands where str is NULL. */
#define WORKLOAD_BIG 4096

/* An 8-byte delimiter list. */
#define WORKLOAD_LIST8 " \t\n,;:=/"

static const struct workload {
	const char *name;
	const char *str;
	const char *delim;
} workloads[] = {
	{"cmdline", "root=/dev/sd0a console=ttyS0,115200 rw init=/sbin/init -s",
         " ="},
	{"mount", "rw,nosuid,nodev,noexec,relatime,size=65536k,mode=755", ","},
	{"path", "/usr/local/lib/modules/6.1.0/kernel/drivers/net", "/"},
	{"short-list8", "key=val", WORKLOAD_LIST8},
	{"4k-list1", 0, ","},
	{"4k-list8", 0, WORKLOAD_LIST8},
	{"empty", "", ","},
};

#endif
