// The picture fixtures of tests/fixtures, embedded into core_tests.
#pragma once

#include <string>

// Adds every fixture to the embedded file store under its file name.
void RegisterFixtures();

// The bytes of the fixture (registering them first); fails the test when missing.
std::string FixtureBytes(const std::string& name);

// A runtime error's exit status -1, as the parent of a death test sees it:
// 255 for a POSIX parent, 0xFFFFFFFF for a Windows one.
#ifdef _WIN32
constexpr int kRuntimeErrorStatus = -1;
#else
constexpr int kRuntimeErrorStatus = 255;
#endif
