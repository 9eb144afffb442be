#pragma once

void MiscOptionsScreen();
