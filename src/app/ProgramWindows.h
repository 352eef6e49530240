// The last assembly unit: the windows besides the editor, added after it. The "share-card"
// window with the collection card, the settings' App Icons page and the About page's
// icon, and the unlock celebration over the editor's corner, made after the editor's other
// parts so that it lies above them.
#pragma once

namespace kd {

struct EditorAssembly;
struct ProgramServices;
struct ProgramStore;

// Hands the shell how to make them; the shell owns each window it makes. Everything handed
// in must outlive the windows.
void addProgramWindows(ProgramServices& services, ProgramStore& store, EditorAssembly& editor);

}  // namespace kd
