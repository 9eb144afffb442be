#pragma once
// The request to enlarge a terminal too small for the screen, in lines that
// fit its width.
#include <string>
#include <vector>

std::vector<std::string> EnlargeRequest(int cols, int rows);
