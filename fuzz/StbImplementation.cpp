// The picture decoder and encoder compiled from their source with the fuzzer's instrumentation, in
// place of the game's prebuilt libstb, so that libFuzzer sees inside the decoder.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
