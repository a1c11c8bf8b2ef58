// Stable display names of threads.
#pragma once

#include <string>
#include <thread>

// The thread's display name, "thread #" and its number in order of first
// request; the reference stays valid until process exit.
const std::string& CurrentThreadName(std::thread::id id);
const std::string& CurrentThreadName();
