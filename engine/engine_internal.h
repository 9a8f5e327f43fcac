// Hooks of the engine core for the backends, the program entry and the tests; not for the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes a line to the engine log (the sink, or standard error).
void Log(const std::string& line);

// Reseeds the random generator and drops scripted results.
void SeedRandom(std::uint32_t seed);
// Results that Random_Int returns next, in order, before it draws from the generator again.
void ScriptRandom(const std::vector<int>& results);
std::size_t ScriptedRandomLeft();

// Runs one frame of the current engine (input, FPS count, frame function); true ends the loop.
bool RunOneFrame();

// References held on the current engine; 0 when none exists.
int EngineReferences();

}  // namespace engine
