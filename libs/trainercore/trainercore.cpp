// Trainer logic library.
