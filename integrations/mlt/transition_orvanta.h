/* SPDX-License-Identifier: MIT */
#ifndef ORVANTA_MLT_TRANSITION_H
#define ORVANTA_MLT_TRANSITION_H

#include <framework/mlt.h>

/* The "orvanta" transition; `arg`, when given ("orvanta:84"), is the effect. */
mlt_transition transition_orvanta_init(mlt_profile profile, mlt_service_type type, const char* id, char* arg);

#endif
