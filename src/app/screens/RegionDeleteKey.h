#pragma once

class QKeyEvent;

namespace pennoxa {

class MultiWorkspaceState;

// Delete and Backspace remove the selected privacy rectangle. Any other key, a repeat, or no
// selection leaves the key to whoever handles it next.
class RegionDeleteKey {
public:
    explicit RegionDeleteKey(MultiWorkspaceState& model)
        : model_(model)
    {
    }

    // True when the key removed a rectangle and is consumed.
    bool handleKeyPress(const QKeyEvent& event);
    bool handleKeyPress(int qtKey, bool isAutoRepeat);

private:
    MultiWorkspaceState& model_;
};

} // namespace pennoxa
