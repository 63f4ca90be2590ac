unit First;
interface
const One = 1;
implementation
end.
