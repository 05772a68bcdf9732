// Everything a GoogleTest program of ours may need from the test-support library.
#pragma once

#include "fatal_expect.h"
#include "files.h"
#include "golden.h"
#include "program.h"
#include "scratch.h"
#include "stdio_redirect.h"
#include "test_data.h"
