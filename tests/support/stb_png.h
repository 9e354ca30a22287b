// stb_image's PNG decoder, compiled (static) into each test file that
// includes this, to read back the pictures the converter writes.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
