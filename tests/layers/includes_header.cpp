// One include and nothing else: whether it builds says whether the library
// this is compiled for can reach the header.
#include LAYER_HEADER
