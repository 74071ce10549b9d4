// The test program's entry. Tests run without a display or sound card, as the game does with
// --headless: SDL's offscreen video, the software renderer and the dummy audio driver, unless the
// environment names others. Set here, before any test, so that running the program directly gives
// every test the same start as ctest does, whichever test runs first.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
