#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Gives an interactive program the forms and programs that the application object calls by name: the forms
/// `e_login`, `e_message`, `e_aktlog`, `virmoini`, `about`, `pakujkontrola` and `frm_tepl`, the menus
/// `SYSTEMM` and `JUCETM`, the toolbar `tlbtoolbar` and `winpos`. A host replaces any of them by defining its
/// own afterwards.
///
/// `lencrypt` says that the users file holds the passwords enciphered.
void register_forms(runtime::Runtime& runtime, bool lencrypt);

}  // namespace virmo::frame
