/* libkern.h - the superproject kernel's own support library */
/* SPDX-License-Identifier: MIT */
#ifndef LIBKERN_H
#define LIBKERN_H

int kern_version(void);
int kern_words(const char *s);

#endif
