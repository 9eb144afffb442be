#include "frame/frame_state.h"

FrameState Frame;
