// Rounding of money, prices and quantities. Amounts go through NEWROUND, which adds a hair
// before rounding so that a stored double a hair below a half (1.005 is 1.00499999...) rounds
// up as the amount it stands for; plain_round is the rounding of the double as it is, for the
// few places that ask for it.
#pragma once

namespace vq5::state {

// x + 0.00000001 rounded to `decimals` places, halves away from zero. The hair is added to
// negative values too, so -2.5 gives -2 and -2.51 gives -3. Negative decimals round to tens,
// hundreds ...
double NEWROUND(double x, int decimals = 0);

// x rounded to `decimals` places, halves away from zero, without the hair: 1.005 gives 1.0.
double plain_round(double x, int decimals);

// Money: NEWROUND to grosze.
inline double round_money(double x) {
    return NEWROUND(x, 2);
}

}  // namespace vq5::state
