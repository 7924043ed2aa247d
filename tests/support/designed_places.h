#pragma once

// Where each control of the window stands as it was designed, in pixels
// inside its container: what the tests of both windows hold them to. Written
// out here, not read from the window model, so that a slip in the model's
// table shows.

namespace zorvint::testing {

struct DesignedPlace {
  const char* name;
  const char* container;
  int left, top, width, height;
};

inline constexpr DesignedPlace kDesignedPlaces[] = {
    {"Frame1", "Form1", 3, 3, 256, 145},     {"Check1", "Frame1", 15, 15, 148, 16},
    {"Check2", "Frame1", 15, 36, 136, 13},   {"Check3", "Frame1", 15, 54, 238, 40},
    {"Option1", "Frame1", 9, 108, 187, 25},  {"Text1", "Form1", 269, 17, 211, 21},
    {"Command2", "Form1", 483, 17, 29, 21},  {"Command1", "Form1", 270, 45, 243, 29},
    {"Frame2", "Form1", 261, 78, 253, 70},   {"Text2", "Frame2", 6, 39, 208, 22},
    {"Command3", "Frame2", 216, 39, 31, 22}, {"ListView1", "Form1", 3, 150, 513, 174},
};

}  // namespace zorvint::testing
