# Where the setup program installs Kelvo Demo for the user, as the setup (CPack's settings)
# and whatever looks for the installed copy (the Python package's search for kelvo.dll, whose
# tests read this file) know it: the folder below %LOCALAPPDATA%\Programs, and the uninstall
# entry's key below HKEY_CURRENT_USER, which names the folder that was chosen.
set(KELVO_WINDOWS_INSTALL_FOLDER "Kelvo Demo")
set(KELVO_WINDOWS_UNINSTALL_KEY
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${KELVO_WINDOWS_INSTALL_FOLDER}")
