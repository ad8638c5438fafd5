#pragma once
// How the performance figures are rounded for show, in the window and in the command line's JSON
// alike: to whole steps of 1/scale, halves away from zero. Money goes to the cent (72.125 is 72.13).

// scale: 100 for cents. Dividing the whole number of steps by the exact scale gives the double
// nearest to the decimal, where multiplying by 0.01 would not. A value that does not round to a
// finite number is given back as it is.
double RoundedTo(double value, double scale);

inline double RoundedCents(double value) {
    return RoundedTo(value, 100.0);
}
