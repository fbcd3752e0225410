// The option reader: option lists, value kinds, records and their errors.
#pragma once

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "options/option_error.h"
#include "options/option_list.h"
#include "options/record.h"
#include "options/similarity.h"
#include "options/value.h"
