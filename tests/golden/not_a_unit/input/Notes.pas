These are notes, not Pascal.
