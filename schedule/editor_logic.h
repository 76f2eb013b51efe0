#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/entry.h"
#include "schedule/reflow.h"
#include "schedule/time_text.h"
#include "timer/tick_scheduler.h"

namespace zelkora::schedule {

// The eight time fields of one entry editor, as texts ("75", "1.5", "" ...),
// plus the title.
enum class EditorField {
    StartHour, StartMinute, StartSecond,
    EndHour, EndMinute, EndSecond,
    DurationMinutes, DurationSeconds,
};
inline constexpr int kEditorFieldCount = 8;

struct EditorFields {
    std::array<std::string, kEditorFieldCount> values;
    std::string title;

    std::string& operator[](EditorField f) { return values[static_cast<int>(f)]; }
    const std::string& operator[](EditorField f) const { return values[static_cast<int>(f)]; }
    bool operator==(const EditorFields&) const = default;
};

// Spin box ranges of the fields (the widget's; saving clamps differently).
struct FieldRange { int min, max; };
FieldRange editor_field_range(EditorField f);

// The change-detection memory (_last_duration / _last_end_time). Absent
// counts as different from anything.
struct EditorMemory {
    std::optional<double> last_duration;       // minutes * 60 + seconds, not truncated
    std::optional<std::string> last_end_time;  // the three end texts joined with ':'
};
// An editor's memory as it opens: its own initial duration and end, so its
// first recomputation sees only what the user changed in it.
EditorMemory initial_memory(const EditorFields& fields);

struct Hms {
    std::int64_t hour, minute, second;
    bool operator==(const Hms&) const = default;
};
// Carries seconds into minutes and minutes into hours, borrowing one more than
// needed below zero, then clamps a negative hour to 0 and wraps 24+ modulo 24:
// (10,0,-60) -> (9,58,60), (5,0,-1) -> (4,59,59), (23,75,0) -> (0,15,0).
Hms normalize_time(std::int64_t hour, std::int64_t minute, std::int64_t second);

// The text as a decimal number (1.5, " 2 ", "1e3", "inf"); 0 when it is not one.
double safe_to_float(std::string_view text);

// Initial values. Adding: start = end = the last entry's end (its three texts)
// or, when the list is empty or that end cannot be read, the clock at `now`;
// duration 0 and 0; empty title. Editing: the entry's start/end split at ':',
// the duration's two numbers (0 and 0 when unreadable), the title.
EditorFields initial_fields_for_add(const DeadlineList& list, SecondsOfDay now);
EditorFields initial_fields_for_edit(const DeadlineEntry& entry);

// The save side: every field read as a whole number and clamped. Nothing when
// one of the eight is not a whole number (empty, "1.5", letters).
std::optional<EditorValues> read_editor_values(const EditorFields& fields);

// One linked recomputation (_process_update_end_time) on `fields`:
//  - the duration changed since memory (or first time): end = start + duration;
//  - else the end changed: with a zero duration, duration = end - start (fails
//    with "结束时间不能早于开始时间。" when negative); otherwise
//    start = end - duration;
//  - else: end = start + duration.
// Times wrap modulo a day and are written as plain whole numbers. Whatever it
// writes is recorded in `memory` at once, so the next user change is compared
// with what the fields now hold. Fails (writing nothing) when a start/end field
// is not a whole number or the duration is not finite.
struct RecomputeResult {
    bool wrote = false;  // a field text changed
    std::string error;  // the failure's description, empty on success
    bool ok() const { return error.empty(); }
    // "输入无效：<error>", the diagnostic line.
    std::string diagnostic() const;
};
RecomputeResult process_update_end_time(EditorFields& fields, EditorMemory& memory);

// One open editor: its own field values, its own debounce. Every user change
// re-arms a 300 ms timer; when it fires the recomputation runs once, and its
// writes do not arm another one. The memory is passed in; the app gives each
// editor its own, started by initial_memory().
class EntryEditorLogic {
public:
    static constexpr std::int64_t kDebounceMs = 300;

    EntryEditorLogic(TickScheduler& scheduler, EditorMemory& memory, EditorFields initial,
                     std::ostream* diagnostics = nullptr);
    ~EntryEditorLogic();  // cancels a pending recomputation
    EntryEditorLogic(const EntryEditorLogic&) = delete;
    EntryEditorLogic& operator=(const EntryEditorLogic&) = delete;

    const EditorFields& fields() const { return fields_; }

    // The user changed a field. The same text again (e.g. the widget echoing a
    // value the recomputation wrote) is no change and arms nothing.
    void set_field(EditorField field, std::string text);
    void set_title(std::string title) { fields_.title = std::move(title); }
    // A key release or a spin step without a new value: re-arms the timer too.
    void touch();

    bool recompute_pending() const { return pending_.has_value(); }
    // Called after a recomputation that wrote into the fields, so the widget
    // can show the new texts (without calling set_field back, or harmlessly).
    void on_fields_rewritten(std::function<void(const EditorFields&)> fn) { rewritten_ = std::move(fn); }

    // The save side on the current fields.
    std::optional<EditorValues> values() const { return read_editor_values(fields_); }

private:
    void arm();
    void run();

    TickScheduler& scheduler_;
    EditorMemory& memory_;
    EditorFields fields_;
    std::ostream* diagnostics_;
    std::optional<TickScheduler::Handle> pending_;
    std::function<void(const EditorFields&)> rewritten_;
};

}  // namespace zelkora::schedule
