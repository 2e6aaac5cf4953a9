/* SPDX-License-Identifier: MIT */
/*
 * The MLT module of Orvanta: registers the "orvanta" transition and its
 * metadata.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <framework/mlt.h>

#include "transition_orvanta.h"

/* The metadata YAML lives in the "orvanta" folder of MLT's data folder when
   the module is installed with MLT itself; in any other prefix it sits in
   that prefix's MLT data folder, ORVANTA_MLT_DATA_FROM_MODULES away from the
   folder that holds this module. */
/* Any object of the module tells dladdr which file the module was loaded from. */
static const char module_anchor = 0;

static int metadata_path(const char* file, char* path, size_t size) {
  const char* data = mlt_environment("MLT_DATA");
  if (data != NULL && snprintf(path, size, "%s/orvanta/%s", data, file) < (int)size && access(path, R_OK) == 0) {
    return 1;
  }
  Dl_info self;
  char module[PATH_MAX];
  if (dladdr(&module_anchor, &self) == 0 || self.dli_fname == NULL || realpath(self.dli_fname, module) == NULL) {
    return 0;
  }
  char* slash = strrchr(module, '/');
  if (slash == NULL) return 0;
  *slash = '\0';
  return snprintf(path, size, "%s/%s/orvanta/%s", module, ORVANTA_MLT_DATA_FROM_MODULES, file) < (int)size &&
         access(path, R_OK) == 0;
}

static mlt_properties metadata(mlt_service_type type, const char* id, void* data) {
  (void)type;
  (void)id;
  char path[PATH_MAX];
  return metadata_path((const char*)data, path, sizeof path) ? mlt_properties_parse_yaml(path) : NULL;
}

/* The one symbol the module shows: MLT looks it up when it loads the module. */
__attribute__((visibility("default"))) MLT_REPOSITORY {
  MLT_REGISTER(mlt_service_transition_type, "orvanta", transition_orvanta_init);
  MLT_REGISTER_METADATA(mlt_service_transition_type, "orvanta", metadata, "transition_orvanta.yml");
}
