#pragma once
// Start-up's locale step: the C runtime and Qt take the user's locale from
// the environment, so numbers are shown and read with the user's decimal
// separator.

void SetUserLocale();
