/*
 * Maps each dialog identifier to its template name and back. The lookup by name compares against
 * the names the switch returns, so a new dialog needs an enumerator, a case and a place in the
 * lookup's list.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvra::Dialogs {

// Each dialog's identifier; its name is also the name of the dialog's template.
enum class DialogId : std::int32_t {
    TopDialog = 0,
    ResumeDialog = 1,
    ResultDialog = 2,
};

constexpr std::string_view DialogName(DialogId id) {
    switch (id) {
        case DialogId::TopDialog:
            return "TopDialog";
        case DialogId::ResumeDialog:
            return "ResumeDialog";
        case DialogId::ResultDialog:
            return "ResultDialog";
    }
    return "";
}

constexpr std::optional<DialogId> DialogIdFromName(std::string_view name) {
    for (DialogId id : {DialogId::TopDialog, DialogId::ResumeDialog, DialogId::ResultDialog})
        if (DialogName(id) == name) return id;
    return std::nullopt;
}

}  // namespace Kelvra::Dialogs
