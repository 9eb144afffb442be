#include "console/tty/local_terminal.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalTerminal, OnlyALocalDisplaysWindowOrTheConsoleIsKnownLocal) {
  struct Case {
    TerminalPlace Place;
    bool Local;
  };
  const Case cases[] = {
      {{":0", "", false, "/dev/pts/3"}, true},
      {{":1.0", "", false, "/dev/pts/3"}, true},
      {{"unix:0", "", false, "/dev/pts/3"}, true},
      {{"", "wayland-0", false, "/dev/pts/3"}, true},
      {{"/tmp/launch-x/org.xquartz:0", "", false, "/dev/pts/3"}, true},
      // Telnet, a board's door, mosh: nothing tells, so not local.
      {{"", "", false, "/dev/pts/3"}, false},
      // SSH, with its forwarded display or a local one's name left over.
      {{"localhost:10.0", "", true, "/dev/pts/3"}, false},
      {{":0", "", true, "/dev/pts/3"}, false},
      {{"", "wayland-0", true, "/dev/pts/3"}, false},
      {{"otherhost:0", "", false, "/dev/pts/3"}, false},
      // The Linux console, whatever the environment says.
      {{"", "", false, "/dev/tty1"}, true},
      {{"", "", true, "/dev/tty12"}, true},
      {{"", "", false, "/dev/vc/2"}, true},
      // A serial line, and the controlling terminal's alias.
      {{"", "", false, "/dev/ttyS0"}, false},
      {{"", "", false, "/dev/tty"}, false},
      {{"", "", false, ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "DISPLAY=" << c.Place.Display << " WAYLAND_DISPLAY=" << c.Place.WaylandDisplay
                                    << " ssh=" << c.Place.OverSsh << " " << c.Place.TtyName);
    EXPECT_EQ(KnownLocal(c.Place), c.Local);
  }
}

}  // namespace
