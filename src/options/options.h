// The option reader: option lists, value kinds, records and their errors.
#pragma once

#include "options/compile_error.h"
#include "options/option_error.h"
#include "options/option_list.h"
#include "options/record.h"
#include "options/similarity.h"
#include "options/texts.h"
#include "options/value.h"
