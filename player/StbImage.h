// stb_image, limited to the formats a movie embeds (JPEG, PNG, GIF) and reading from memory only.
#pragma once

#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
