/*
 * Binds the numbering code to the settings of its three series through member pointers, so that
 * one routine serves them all. The initialisers are positional and must follow the order of the
 * fields in `Series`.
 */
#include "accounting/autcis_properties.h"

namespace virmo::accounting {

// clang-format off
constinit const Series Series::document{
    'D', "dok", "doklad", &P::dokautcis, &P::dokpred, &P::dokza, &P::dokpocnul, &P::dokvpravo,
    &P::cdbfdoklad, &P::poledokcislo, &P::csdokcislo, &P::cndokcislo, &P::ndokcislo};
constinit const Series Series::other{
    'I', "ine", "ine", &P::ineautcis, &P::inepred, &P::ineza, &P::inepocnul, &P::inevpravo,
    &P::cdbfine, &P::poleinecislo, &P::csinecislo, &P::cninecislo, &P::ninecislo};
constinit const Series Series::third{
    'O', "oth", "oth", &P::othautcis, &P::othpred, &P::othza, &P::othpocnul, &P::othvpravo,
    &P::cdbfoth, &P::poleothcislo, &P::csothcislo, &P::cnothcislo, nullptr};
// clang-format on

}  // namespace virmo::accounting
