#pragma once

namespace app {

// Loading a long list grows each of its columns in steps. Left to its defaults, the C library maps
// every large step as fresh pages from the system and unmaps them as soon as they are freed, so a
// million patients spent a tenth of their loading faulting in memory. Kept in the heap instead, freed
// steps serve the next ones and the next load; the price is that memory freed by closing a long list
// stays with the program for its next one. Called once, as the program starts.
void tuneAllocator();

} // namespace app
