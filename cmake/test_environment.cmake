# Read by ctest after the discovered test list: every test runs without a display or sound card.
# (Given to gtest_discover_tests as PROPERTIES, the list would reach ENVIRONMENT as three
# separate values, of which it keeps only the first.)
if(lumen_tests_TESTS)
  set_tests_properties(${lumen_tests_TESTS} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
endif()
