#pragma once
// Starting Pelnor when the user logs in: the value "Pelnor" under the user's
// Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), holding
// `"<this program>" --hidden`. Only the user's choice writes it.

namespace pelnor {

bool startsAtLogin();
// Writes or removes the value; false when the registry refused.
bool setStartAtLogin(bool on);

// Starts this program again, with its window (a restart; call once this
// run has let go of the instance lock); false when it could not be started.
bool startAgain();

}  // namespace pelnor
