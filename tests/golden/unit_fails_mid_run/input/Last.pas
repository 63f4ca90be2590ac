unit Last;
interface
const Two = 2;
implementation
end.
