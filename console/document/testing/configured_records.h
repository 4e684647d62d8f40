// The system resource database as a test of the resource dialogs wants it.
#pragma once

// Builds the default records with every record defined and enabled, as after the central
// processor configured them all.
void BuildConfiguredRecords();
