#pragma once

// Whether the process may write where only administrators may: its token is elevated (Windows 6 and later, where
// User Account Control splits an administrator's token) and holds the Administrators group.

bool IsElevatedAdmin();

// Whether the process token holds the local Administrators group (S-1-5-32-544), elevated or not; false when the
// token cannot be read.
bool IsAdministratorsMember();
