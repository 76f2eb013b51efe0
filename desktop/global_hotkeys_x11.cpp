// Global hotkeys on X11: a passive grab of each key on the root window, made
// on the toolkit's own connection, whose key events reach us through the
// toolkit's native event filter.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <X11/keysym.h>

#include <vector>

#include "desktop/global_hotkeys.h"
#include "desktop/x11_display.h"
#include "desktop/x11_keys.h"

namespace zelkora::desktop {

namespace {

// The server's keyboard map: which keycode carries a keysym, and which
// modifier bit Num Lock sets.
class KeyboardMap {
public:
    // Both requests go out before either reply is awaited, so reading the map takes one round
    // trip. If the keyboard reply fails, per_keycode_ stays 0 and keycode_of finds nothing. If the
    // modifier reply fails, num_lock_mask_ stays 0.
    explicit KeyboardMap(xcb_connection_t* c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        min_keycode_ = setup->min_keycode;
        const auto keys_cookie = xcb_get_keyboard_mapping(
            c, setup->min_keycode, static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1));
        const auto modifiers_cookie = xcb_get_modifier_mapping(c);
        if (x11::Reply<xcb_get_keyboard_mapping_reply_t> keys{
                xcb_get_keyboard_mapping_reply(c, keys_cookie, nullptr)}) {
            // keysyms_ is a flat table with one row per keycode and per_keycode_ columns, so the
            // row for keycode k starts at (k - min_keycode_) * per_keycode_.
            per_keycode_ = keys->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
            keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keys.get()));
        }
        if (x11::Reply<xcb_get_modifier_mapping_reply_t> mods{
                xcb_get_modifier_mapping_reply(c, modifiers_cookie, nullptr)}) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
            const int per_modifier = mods->keycodes_per_modifier;
            // The reply lists eight modifiers, each with per_modifier keycode slots. A modifier
            // whose slots hold a key carrying Num_Lock gives the bit 1 << modifier; index 4 gives
            // 0x10. When several modifiers qualify, the last one found wins. Unused slots hold
            // keycode 0, which carries rejects because it lies below min_keycode_.
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int i = 0; i < per_modifier; ++i)
                    if (carries(codes[modifier * per_modifier + i], XK_Num_Lock))
                        num_lock_mask_ = static_cast<std::uint16_t>(1 << modifier);
        }
    }

    // The keycode whose unshifted (else shifted) symbol is `keysym`.
    std::optional<std::uint8_t> keycode_of(std::uint32_t keysym) const {
        if (per_keycode_ == 0) return std::nullopt;
        // Every keycode's column 0 is scanned before any column 1, so an unshifted match beats a
        // shifted one. With per_keycode_ 4 and min_keycode_ 8, a match at index 41 (column 1)
        // gives keycode 8 + 41 / 4 = 18.
        for (std::size_t column = 0; column < 2 && column < per_keycode_; ++column)
            for (std::size_t i = column; i < keysyms_.size(); i += per_keycode_)
                if (keysyms_[i] == keysym) return static_cast<std::uint8_t>(min_keycode_ + i / per_keycode_);
        return std::nullopt;
    }

    std::uint16_t num_lock_mask() const { return num_lock_mask_; }

private:
    // Searches every column of the keycode's row, stopping early if the table is shorter than the
    // row would need.
    bool carries(xcb_keycode_t keycode, std::uint32_t keysym) const {
        if (keycode < min_keycode_ || per_keycode_ == 0) return false;
        const std::size_t first = static_cast<std::size_t>(keycode - min_keycode_) * per_keycode_;
        for (std::size_t i = first; i < first + per_keycode_ && i < keysyms_.size(); ++i)
            if (keysyms_[i] == keysym) return true;
        return false;
    }

    std::uint8_t min_keycode_ = 0;
    std::size_t per_keycode_ = 0;
    std::vector<std::uint32_t> keysyms_;
    // Stays 0 when no modifier carries a key with Num_Lock; lock_variants receives that 0 as it
    // is.
    std::uint16_t num_lock_mask_ = 0;
};

class X11Hotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    // The keyboard map is read once, here, so later add calls use the layout as it was at
    // construction.
    X11Hotkeys(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root), keyboard_(c) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // The filter is removed first so that no event reaches the object while it is being torn down.
    // xcb only buffers the ungrab requests, so the flush is what sends them.
    ~X11Hotkeys() override {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
        for (const Grab& grab : grabs_) ungrab(grab.keycode, grab.variants);
        xcb_flush(c_);
    }

    bool add(QKeyCombination key, std::function<void()> action, QString* error) override {
        const auto fail = [error](const QString& why) {
            if (error) *error = why;
            return false;
        };
        const auto keysym = x11::keysym_of(key.key());
        const auto mask = x11::modifier_mask_of(key.keyboardModifiers());
        // Fails when keysym_of or modifier_mask_of gives no value for the key or its modifiers.
        if (!keysym || !mask) return fail(QStringLiteral("this key cannot be a hotkey"));
        const auto keycode = keyboard_.keycode_of(*keysym);
        if (!keycode) return fail(QStringLiteral("this keyboard has no such key"));

        // One grab per state of Caps Lock and Num Lock; all are asked for
        // before any answer is read.
        const std::vector<std::uint16_t> variants = x11::lock_variants(*mask, keyboard_.num_lock_mask());
        // Checked requests let each grab report its own error. xcb_request_check flushes and
        // waits, so sending every grab before the first check costs one round trip instead of one
        // per variant.
        std::vector<xcb_void_cookie_t> cookies;
        for (std::uint16_t variant : variants)
            cookies.push_back(xcb_grab_key_checked(c_, 1, root_, variant, *keycode, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
        std::optional<std::uint8_t> refused;
        for (const xcb_void_cookie_t& cookie : cookies)
            if (x11::Reply<xcb_generic_error_t> e{xcb_request_check(c_, cookie)}) refused = e->error_code;
        if (refused) {
            ungrab(*keycode, variants);  // the grabs that were made, if any
            xcb_flush(c_);
            // XCB_ACCESS is the X error returned when another client already holds a passive grab
            // on the same key and modifiers.
            if (*refused == XCB_ACCESS) return fail(QStringLiteral("another program holds this key already"));
            return fail(QStringLiteral("the X server refused it (error %1)").arg(*refused));
        }
        // mask is kept for matching presses, and variants for ungrabbing in the destructor.
        grabs_.push_back({*keycode, *mask, variants, std::move(action)});
        return true;
    }

    // Returning true consumes the event, so the toolkit never sees the grabbed key.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Clearing the high bit also lets through events that a client sent with SendEvent.
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // A release has the same layout as a press.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != root_) return false;
        // A release is matched by keycode alone, whatever the modifiers, and is consumed after
        // repeats_ is told of it.
        if (kind == XCB_KEY_RELEASE) {
            for (const Grab& grab : grabs_) {
                if (grab.keycode != key->detail) continue;
                repeats_.release(key->detail, key->time);
                return true;
            }
            return false;
        }
        for (const Grab& grab : grabs_) {
            // The first Grab whose keycode matches and whose modifiers pass same_modifiers takes
            // the press. The press is consumed even when repeats_ declines to run the action.
            if (grab.keycode != key->detail || !x11::same_modifiers(key->state, grab.mask)) continue;
            if (repeats_.press(key->detail, key->time))
                QMetaObject::invokeMethod(&context_, grab.action, Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t mask;
        std::vector<std::uint16_t> variants;
        std::function<void()> action;
    };

    // Only queues the requests; each caller flushes afterwards.
    void ungrab(std::uint8_t keycode, const std::vector<std::uint16_t>& variants) {
        for (std::uint16_t variant : variants) xcb_ungrab_key(c_, keycode, root_, variant);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    KeyboardMap keyboard_;
    std::vector<Grab> grabs_;
    x11::RepeatFilter repeats_;
    QObject context_;  // actions still queued when this goes are dropped with it
};

}  // namespace

// Returns null, with a reason in error when one is wanted, when the toolkit has no xcb connection,
// as under Wayland.
std::unique_ptr<GlobalHotkeys> make_global_hotkeys(QString* error) {
    xcb_connection_t* c = x11::qt_connection();
    if (!c) {
        if (error) {
            const QString platform = QGuiApplication::platformName();
            *error = platform.startsWith(QStringLiteral("wayland"))
                         ? QStringLiteral(
                               "Wayland lets no program take keys for itself: bind \"zelkora --pause\" "
                               "to a shortcut in the desktop's own keyboard settings instead")
                         : QStringLiteral("they need X11 (the program runs on \"%1\")").arg(platform);
        }
        return nullptr;
    }
    return std::make_unique<X11Hotkeys>(c, x11::first_root(c));
}

}  // namespace zelkora::desktop
