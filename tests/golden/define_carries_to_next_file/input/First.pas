unit First;
{$DEFINE FROMFIRST}
interface
const One = 1;
implementation
end.
