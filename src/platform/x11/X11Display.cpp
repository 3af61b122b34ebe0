// Implementations of the desktop facilities over Xlib join this folder.
