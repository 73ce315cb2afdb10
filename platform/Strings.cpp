/*
 * Compares through strcasecmp, which cannot take null, hence the substituted empty strings.
 */
#include "platform/Strings.h"

#include <strings.h>

int CompareNoCase(const char* a, const char* b) { return ::strcasecmp(a ? a : "", b ? b : ""); }
