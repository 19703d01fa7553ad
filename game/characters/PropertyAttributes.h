// Editor annotations for component settings. They change nothing at run time: a field list may
// carry them beside a field so that an editing tool can show a label, or show a value without
// letting it be edited.
//
//   static constexpr LabelAttribute LABEL_MOVE_SPEED{"Move speed"};
#pragma once

/// Shows `Label` in place of the field's name.
struct LabelAttribute {
    const char* Label = "";
    constexpr explicit LabelAttribute(const char* label) : Label(label) {}
};

/// Shows the field without letting it be edited.
struct ReadOnlyAttribute {};

/// Marks a field that is not to be changed.
struct DontChangeAttribute {};
