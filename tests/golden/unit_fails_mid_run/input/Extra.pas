unit Extra;
interface
const Never = 1;
implementation
end.
