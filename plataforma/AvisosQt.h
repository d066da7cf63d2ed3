#pragma once

// Qt looks into the session's runtime folder while a GUI application starts (to detect a Flatpak
// sandbox) and warns on stderr that XDG_RUNTIME_DIR is not set when the session has none, as under
// cron or a service. Nothing of ours uses that folder, so that one warning is dropped; every other
// message goes on as before. Call before the application object is made.
void CalarAvisoDaPastaDeExecucao();
