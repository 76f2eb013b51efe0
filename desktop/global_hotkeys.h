#pragma once

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace zelkora::desktop {

// Keys that act while another program has the keyboard. Destroying the object
// gives every key back.
class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;
    // Makes `key` run `action` on the GUI thread, on a later turn of the event
    // loop (never inside the platform's own event handling), once per press.
    // False, with the reason in *error, when the key cannot be had: another
    // program holds it, or this keyboard has no such key.
    virtual bool add(QKeyCombination key, std::function<void()> action, QString* error) = 0;
};

// The platform's bits for Shift, Control, Alt and Meta, or'ed together for
// `modifiers`. Nothing when another modifier (the keypad's, the group switch)
// is asked for: no platform grabs it.
struct ModifierBits {
    unsigned shift, control, alt, meta;
};
inline std::optional<unsigned> modifier_bits(Qt::KeyboardModifiers modifiers, const ModifierBits& bits) {
    unsigned out = 0;
    for (const auto& [modifier, bit] :
         {std::pair{Qt::ShiftModifier, bits.shift}, std::pair{Qt::ControlModifier, bits.control},
          std::pair{Qt::AltModifier, bits.alt}, std::pair{Qt::MetaModifier, bits.meta}}) {
        if (modifiers.testFlag(modifier)) out |= bit;
        modifiers &= ~modifier;
    }
    if (modifiers != Qt::NoModifier) return std::nullopt;
    return out;
}

// Makes the platform's hotkeys: nothing, with the reason in *error, where no
// program may take keys for itself (Wayland) or the platform has no way to.
using HotkeysFactory = std::function<std::unique_ptr<GlobalHotkeys>(QString* error)>;

// X11: a passive grab on the root window; Windows: RegisterHotKey.
std::unique_ptr<GlobalHotkeys> make_global_hotkeys(QString* error);

}  // namespace zelkora::desktop
