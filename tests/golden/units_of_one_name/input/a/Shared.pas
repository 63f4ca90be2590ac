unit Shared;
interface
const
  {* From a. }
  A = 1;
implementation
end.
