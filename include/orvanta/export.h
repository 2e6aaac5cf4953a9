/* SPDX-License-Identifier: MIT */
#ifndef ORVANTA_EXPORT_H
#define ORVANTA_EXPORT_H

/* Marks what the shared library exports; everything else in it is hidden. */
#if defined(__GNUC__)
#define ORVANTA_API __attribute__((visibility("default")))
#else
#define ORVANTA_API
#endif

/* Marks a name kept for earlier callers, which the compiler warns about. */
#if defined(__GNUC__)
#define ORVANTA_DEPRECATED(why) __attribute__((deprecated(why)))
#else
#define ORVANTA_DEPRECATED(why)
#endif

/* A member without a name (pattern_seed and its earlier name), which C
   before C11 takes only as GCC's and Clang's extension. */
#if defined(__GNUC__)
#define ORVANTA_UNNAMED __extension__
#else
#define ORVANTA_UNNAMED
#endif

#endif
