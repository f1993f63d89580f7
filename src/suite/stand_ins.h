#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::suite {

/// Defines the suite's small programs in their least working form, except those that the host program has
/// defined itself:
///
///     aretaz(text [, array [, separator]])   splits a list into an array, by default `aret`; gives the count
///     lncap(text)                            the text in the user's language: here, as it is
///     vmlangini(language)                    loads that language's rows of the system table `preklady`
///     ln(text)                               a report's label as those rows translate it, or else as it is
///     q_winxasc(text)                        the text without its accents
///     e_errhand(number, text)                tells the user of an unexpected error
///     ehelpweb(topic)                        opens that page of the help in the desktop's browser
///     vmshutdown(), onshutdown()             end the application; the second asks first
///     form e_sms()                           says that no SMS can be sent
///     form u_dphprid(type)                   the type of a new VAT record: here, the proposed one
void register_stand_ins(runtime::Runtime& runtime);

}  // namespace virmo::suite
