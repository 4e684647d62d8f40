// The installation variant: a program-wide value that some editors compare with 1 to offer
// settings of a special installation (the audio box's channel activity relay, circuit kind 3 of
// second-generation VIKs, continuous tone settings of tone plans). Nothing in the program sets
// it, so it is 0; tests set 1 to reach those settings.
#pragma once

int InstallationVariant();
void SetInstallationVariant(int variant);
