// The picture fixtures of tests/fixtures, embedded into core_tests.
#pragma once

#include <string>

// Adds every fixture to the embedded file store under its file name.
void RegisterFixtures();

// The bytes of the fixture (registering them first); fails the test when missing.
std::string FixtureBytes(const std::string& name);
