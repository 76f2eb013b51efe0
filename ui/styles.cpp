/*
 * Picks one colour style row through a random source that can be swapped. A missing source, or a
 * result outside the table, falls back to row 0.
 */
#include "ui/styles.h"

#include <QRandomGenerator>

namespace zelkora::ui {

RandomBelow default_random_below() {
    return [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); };
}

const ColourStyle& pick_style(const RandomBelow& random_below) {
    const int n = static_cast<int>(kColourStyles.size());
    int row = random_below ? random_below(n) : 0;
    if (row < 0 || row >= n) row = 0;
    return kColourStyles[static_cast<std::size_t>(row)];
}

}  // namespace zelkora::ui
